// The Qt headers of the PC server's network layers, besides the widget-free ones.
#pragma once

#include "qtcore.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
