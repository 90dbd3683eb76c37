// The host of the tests' precompiled header (support/pch.h); nothing of its own.
