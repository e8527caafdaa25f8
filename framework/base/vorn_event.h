#pragma once
// A call handed to the main loop's thread to run once: the function and its
// bound arguments, and the wall-clock time (microseconds) when it is due.
// Built by any thread; once scheduled it belongs to the timed-event queue,
// which fires it on the main loop's thread and deletes it right after.

#include <cstdint>

class vorn_event_base {
public:
  vorn_event_base() : next(nullptr), due_time(0) {}
  virtual void fire() = 0;
  virtual ~vorn_event_base() = default;

  vorn_event_base(const vorn_event_base&) = delete;
  vorn_event_base& operator=(const vorn_event_base&) = delete;

  vorn_event_base* next;
  int64_t due_time;
};

// function ()
class vorn_event_null : public vorn_event_base {
public:
  explicit vorn_event_null(void (*function)()) : function(function) {}
  void fire() override;

private:
  void (*function)();
};

// function (pointer); the pointer is not owned.
class vorn_event_v1 : public vorn_event_base {
public:
  vorn_event_v1(void (*function)(void*), void* pointer) : function(function), pointer(pointer) {}
  void fire() override;

private:
  void (*function)(void*);
  void* pointer;
};

// function (text); the event keeps its own copy of the text.
class vorn_event_c1 : public vorn_event_base {
public:
  vorn_event_c1(void (*function)(const char*), const char* text);
  void fire() override;
  ~vorn_event_c1() override;

private:
  void (*function)(const char*);
  char* text;
};

// function (text 1, text 2); the event keeps its own copies of both.
class vorn_event_c1_c2 : public vorn_event_base {
public:
  vorn_event_c1_c2(void (*function)(const char*, const char*), const char* text1, const char* text2);
  void fire() override;
  ~vorn_event_c1_c2() override;

private:
  void (*function)(const char*, const char*);
  char* text1;
  char* text2;
};

// function (number)
class vorn_event_i1 : public vorn_event_base {
public:
  vorn_event_i1(void (*function)(int), int number) : function(function), number(number) {}
  void fire() override;

private:
  void (*function)(int);
  int number;
};
