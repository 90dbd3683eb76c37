# The warnings, Qt defines and sanitizer flags of every target. The core library, which every
# library, program and test stands on, passes them on.
add_library(mvpda_build_settings INTERFACE)
target_compile_options(mvpda_build_settings INTERFACE -Wall -Wextra
  $<$<BOOL:${MVPDA_WERROR}>:-Werror>)
target_compile_definitions(mvpda_build_settings INTERFACE
  QT_NO_KEYWORDS
  QT_NO_CAST_FROM_ASCII
  QT_NO_CAST_TO_ASCII
  QT_NO_URL_CAST_FROM_STRING
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_NO_FOREACH
  MVPDA_VERSION="${PROJECT_VERSION}")
# The sanitizer build checks every library and test with AddressSanitizer and UBSan; with the fuzz
# targets (clang) every library is also instrumented for libFuzzer, so that the targets link the
# libraries the tests ran against.
if(MVPDA_SANITIZE OR MVPDA_FUZZ)
  set(sanitizers address,undefined)
  if(MVPDA_FUZZ)
    set(sanitizers fuzzer-no-link,${sanitizers})
  endif()
  target_compile_options(mvpda_build_settings INTERFACE
    -fsanitize=${sanitizers} -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(mvpda_build_settings INTERFACE -fsanitize=address,undefined)
endif()
# mold links the many test programs in a fraction of the system linker's time.
find_program(MVPDA_MOLD mold)
if(MVPDA_MOLD)
  target_link_options(mvpda_build_settings INTERFACE -fuse-ld=mold)
endif()

# Fails the configuration when `target` uses Qt Widgets, directly or through a library it links.
function(mvpda_require_widget_free target)
  set(pending ${target})
  set(seen "")
  while(pending)
    list(POP_FRONT pending current)
    if(current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    if(current MATCHES "^Qt6?::Widgets$")
      message(FATAL_ERROR "${target} is widget-free but links Qt Widgets")
    endif()
    if(NOT TARGET ${current})
      continue()
    endif()
    get_target_property(type ${current} TYPE)
    get_target_property(links ${current} INTERFACE_LINK_LIBRARIES)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(own ${current} LINK_LIBRARIES)
      if(own)
        list(APPEND links ${own})
      endif()
    endif()
    foreach(link IN LISTS links)
      if(link AND NOT link MATCHES "^\\$<")
        list(APPEND pending ${link})
      endif()
    endforeach()
  endwhile()
endfunction()

# Precompiles the Qt headers the files of a library with many files read (cmake/pch/<set>.h:
# qtcore, qtnetwork or qtwidgets), once for the library instead of once per file.
function(mvpda_precompile target set)
  target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/${set}.h)
endfunction()
