/*
 * Runs the stored function of each event kind with its bound arguments, and a null function makes
 * fire() do nothing.
 */
#include "vorn_event.h"

#include "vorn_null_safe_string.h"

void vorn_event_null::fire()
{
  if (function)
    function();
}

void vorn_event_v1::fire()
{
  if (function)
    function(pointer);
}

// The text is copied, so the caller's string need not outlive the queued event.
vorn_event_c1::vorn_event_c1(void (*function_)(const char*), const char* text_)
    : function(function_), text(strdup_or_null(text_))
{
}

void vorn_event_c1::fire()
{
  if (function)
    function(text);
}

// Frees the copy that fire() handed to the function, so that function must not keep the pointer.
vorn_event_c1::~vorn_event_c1() { free_and_clear(&text); }

vorn_event_c1_c2::vorn_event_c1_c2(void (*function_)(const char*, const char*), const char* text1_,
                                   const char* text2_)
    : function(function_), text1(strdup_or_null(text1_)), text2(strdup_or_null(text2_))
{
}

void vorn_event_c1_c2::fire()
{
  if (function)
    function(text1, text2);
}

vorn_event_c1_c2::~vorn_event_c1_c2()
{
  free_and_clear(&text1);
  free_and_clear(&text2);
}

void vorn_event_i1::fire()
{
  if (function)
    function(number);
}
