#pragma once
// The port an HTTP host listens on when its address names none: the web
// host's default and the one a page address may leave out; and the same for
// HTTP over TLS.

enum { VORN_HTTP_DEFAULT_PORT = 80, VORN_HTTPS_DEFAULT_PORT = 443 };
