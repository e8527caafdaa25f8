#pragma once
// The port an HTTP host listens on when its address names none: the web
// host's default and the one a page address may leave out.

enum { VORN_HTTP_DEFAULT_PORT = 80 };
