#pragma once
// Stand-in declaration of the browser launch's in-system-call flag, which is
// built on another branch; this header and its .cpp go away when that
// branch is merged.

extern int vorn_in_system_call;
