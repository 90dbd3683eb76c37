cmake_minimum_required(VERSION 3.25)
# Runs the server's layer check on the folder FOLDER of this fixture, which may use USES
# (separated by commas): cmake -DFOLDER=data -DUSES=base -P check.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/Layers.cmake)
string(REPLACE "," ";" uses "${USES}")
mvpda_check_layer(${CMAKE_CURRENT_LIST_DIR} ${FOLDER} USES ${uses})
message(STATUS "layer ${FOLDER} keeps to its uses")
