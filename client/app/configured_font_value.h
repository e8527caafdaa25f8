#pragma once
// How the client reads a font value of its settings, a toolkit font
// description such as "DejaVu Sans Mono Bold 10": the text its bytes stand
// for, the face it names, and whether the client draws it as written. The
// toolkit quietly puts a fallback face in place of one it cannot use, so
// without this the fallback would be stored back over what the user wrote.
// GUI thread only (it asks the toolkit about fonts).

#include <wx/font.h>
#include <wx/string.h>

#include <string>

// The text a value's bytes stand for: UTF-8, the form the client writes a
// face outside ASCII in, when they are UTF-8; else the Latin-1 that the
// settings files declare.
wxString font_value_text(const std::string& value);

struct font_value_reading {
  enum kind_t {
    empty,         // no value: nothing to keep
    drawn,         // names a face this machine has, drawn as written
    missing_face,  // names a face this machine lacks
    no_face,       // names no face at all ("12", "Bold 10")
    bad_size,      // gives a size of 0 or below ("Monospace 0", "Monospace -3")
    unread,        // the toolkit reads it otherwise than as written
  };
  kind_t kind = empty;
  // drawn: the value is UTF-8, as the client itself writes it, so storing
  // the font drawn instead changes nothing but the size.
  bool own_form = false;
  // missing_face: the face named, in the value's own bytes.
  std::string face;
  // drawn: the font the value describes.
  wxFont font;
};

font_value_reading read_font_value(const std::string& value);

// The face a font value names, when this machine has no such face (a font
// package removed, a file from another machine); else empty.
std::string missing_font_face(const std::string& value);

// Whether the record may take the description of the font in use in place
// of the value: true only for an empty value or one drawn as written in
// the client's own form. Any other value stays as the user wrote it until
// a font is picked.
bool font_value_follows_font_in_use(const std::string& value);
