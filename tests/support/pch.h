// The headers every test reads, precompiled once (mvpda_test_pch) for all the tests: they are all
// built with the same Qt modules for it (tests/CMakeLists.txt).
#pragma once

#include "../../cmake/pch/qtwidgets.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
