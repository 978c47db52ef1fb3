// TLS for the loopback test server: each accepted socket speaks TLS with a self-signed
// certificate made once for the process (the web request routine tells the request object to
// ignore certificate errors, so a client of the routine accepts it).
#pragma once

#include "web/testing/test_http_server.h"

ConnectionMaker TlsConnections();
