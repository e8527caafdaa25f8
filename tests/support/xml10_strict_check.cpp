/*
 * Judges a document in three passes that share one object: the declaration, which also decides
 * whether bytes are read as ISO-8859-1, then every character, then the markup. Each pass returns
 * "" or the first fault with its byte offset, and run stops at the first fault. The object keeps a
 * reference to the text and one read position; characters() scans from byte 0 without moving that
 * position, so markup resumes just past the declaration.
 */
#include "xml10_strict_check.h"

#include <cstring>
#include <vector>

namespace {

// XML 1.0's Char production.
bool is_xml10_char(unsigned long c)
{
  // Surrogates 0xD800 to 0xDFFF and 0xFFFE and 0xFFFF fall outside every range, so they are
  // refused even when their UTF-8 is well formed.
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// ASCII only, so a name whose first byte is non-ASCII fails as a tag with no name.
bool is_name_start(char c) { return is_letter(c) || c == '_' || c == ':'; }

bool is_name_char(char c) { return is_name_start(c) || is_digit(c) || c == '.' || c == '-'; }

std::string fault(const std::string& what, size_t at) { return what + " at byte " + std::to_string(at); }

class judge {
public:
  explicit judge(const std::string& text) : text_(text) {}

  std::string run()
  {
    std::string found = declaration();
    if (!found.empty())
      return found;
    found = characters();
    if (!found.empty())
      return found;
    return markup();
  }

private:
  // When pos_ is near the end, compare sees a shorter piece than word and the match simply fails.
  bool at(const char* word) const { return text_.compare(pos_, std::strlen(word), word) == 0; }

  size_t skip_blanks()
  {
    const size_t start = pos_;
    while (pos_ < text_.size() && is_blank(text_[pos_]))
      ++pos_;
    // The count lets callers require a blank before each field, as the grammar does.
    return pos_ - start;
  }

  // name S? '=' S? quote value quote, the value's bytes into *value.
  bool field(const char* name, std::string* value)
  {
    if (!at(name))
      return false;
    pos_ += std::strlen(name);
    skip_blanks();
    if (pos_ >= text_.size() || text_[pos_] != '=')
      return false;
    ++pos_;
    skip_blanks();
    if (pos_ >= text_.size() || (text_[pos_] != '"' && text_[pos_] != '\''))
      return false;
    // The value runs to the next quote of the same kind, so "it's" in double quotes is one value.
    const size_t end = text_.find(text_[pos_], pos_ + 1);
    if (end == std::string::npos)
      return false;
    *value = text_.substr(pos_ + 1, end - pos_ - 1);
    pos_ = end + 1;
    return true;
  }

  std::string declaration()
  {
    if (!at("<?xml"))
      return "";  // none: UTF-8
    // at() matched with pos_ still 0, so the declaration's five bytes sit at offset 0.
    pos_ = 5;
    std::string version;
    if (skip_blanks() == 0 || !field("version", &version))
      return fault("declaration without a version after a blank", pos_);
    // "1.0" passes: longer than two bytes, begins "1.", then only digits; "1." fails on length and
    // "1.x" on its digit.
    bool digits = version.size() > 2 && version.compare(0, 2, "1.") == 0;
    for (size_t i = 2; digits && i < version.size(); ++i)
      digits = is_digit(version[i]);
    if (!digits)
      return fault("version '" + version + "' is not 1. and digits", pos_);
    // Counted after the version so that "version='1.0'encoding=..." is refused for lacking a
    // blank.
    size_t blanks = skip_blanks();
    if (at("encoding")) {
      std::string name;
      if (blanks == 0 || !field("encoding", &name))
        return fault("encoding not after a blank or not quoted", pos_);
      bool good = !name.empty() && is_letter(name[0]);
      for (size_t i = 1; good && i < name.size(); ++i)
        good = is_letter(name[i]) || is_digit(name[i]) || name[i] == '.' || name[i] == '_' || name[i] == '-';
      if (!good)
        return fault("encoding '" + name + "' is no encoding's name", pos_);
      // Only these two spellings switch characters() to byte-per-character reading.
      latin1_ = name == "ISO-8859-1" || name == "iso-8859-1";
      if (!latin1_ && name != "UTF-8" && name != "utf-8")
        return fault("encoding '" + name + "' is neither ISO-8859-1 nor UTF-8", pos_);
      blanks = skip_blanks();
    }
    if (at("standalone")) {
      std::string value;
      if (blanks == 0 || !field("standalone", &value))
        return fault("standalone not after a blank or not quoted", pos_);
      if (value != "yes" && value != "no")
        return fault("standalone '" + value + "' is neither yes nor no", pos_);
      skip_blanks();
    }
    // The fields are matched only in the order version, encoding, standalone, so a standalone
    // written before the encoding leaves pos_ on "encoding" and fails here.
    if (!at("?>"))
      return fault("declaration not ended by ?> after its fields", pos_);
    pos_ += 2;
    return "";
  }

  // Every character of the document, as its encoding reads its bytes.
  std::string characters() const
  {
    for (size_t i = 0; i < text_.size();) {
      const unsigned char b = static_cast<unsigned char>(text_[i]);
      unsigned long c = b;
      size_t length = 1;
      if (!latin1_ && b >= 0x80) {
        // The lead byte gives the length; a stray continuation byte (0x80 to 0xBF) gives 0, and
        // leads above 0xF4 would pass 0x10FFFF.
        length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
        if (length == 0 || b > 0xF4 || i + length > text_.size())
          return fault("bytes that are no UTF-8", i);
        // Keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
        c = b & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
          const unsigned char more = static_cast<unsigned char>(text_[i + k]);
          if ((more & 0xC0) != 0x80)
            return fault("bytes that are no UTF-8", i);
          c = c << 6 | (more & 0x3F);
        }
        // Smallest value each length may carry; C0 80 decodes to 0, below 0x80, so it is overlong.
        const unsigned long least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < least[length])
          return fault("an overlong UTF-8 form", i);
      }
      // In ISO-8859-1 each byte is its own character, so only control bytes other than tab, LF and
      // CR fail.
      if (!is_xml10_char(c))
        return fault("character " + std::to_string(c) + ", which XML 1.0 does not carry,", i);
      i += length;
    }
    return "";
  }

  // A reference at pos_ ('&'), judged and passed.
  std::string reference()
  {
    const size_t start = pos_;
    // The reference runs to the next ';' anywhere later; only an '&' with no later ';' fails here.
    const size_t end = text_.find(';', pos_);
    if (end == std::string::npos)
      return fault("'&' that starts no reference", start);
    const std::string body = text_.substr(pos_ + 1, end - pos_ - 1);
    // pos_ moves past the reference before it is judged, so markup resumes after it whatever the
    // verdict.
    pos_ = end + 1;
    for (const char* name : {"lt", "gt", "amp", "quot", "apos"})
      if (body == name)
        return "";
    if (body.size() < 2 || body[0] != '#')
      return fault("reference '&" + body + ";' XML does not predefine", start);
    // Only a lower-case 'x' marks hex; "&#X41;" fails on its 'X' as a bad digit.
    const bool hex = body[1] == 'x';
    const size_t first = hex ? 2 : 1;
    if (first >= body.size())
      return fault("character reference with no digits", start);
    unsigned long c = 0;
    for (size_t i = first; i < body.size(); ++i) {
      const char d = body[i];
      int value = -1;
      if (is_digit(d))
        value = d - '0';
      else if (hex && ((d >= 'a' && d <= 'f') || (d >= 'A' && d <= 'F')))
        value = (d | 0x20) - 'a' + 10;
      if (value < 0)
        return fault("character reference '&" + body + ";' with a bad digit", start);
      c = c * (hex ? 16 : 10) + static_cast<unsigned long>(value);
      // Checked after every digit, so c stays small enough that the next multiply cannot overflow.
      if (c > 0x10FFFF)
        return fault("character reference '&" + body + ";' past Unicode", start);
    }
    // For example "&#0;" or "&#xD800;" is refused.
    if (!is_xml10_char(c))
      return fault("reference '&" + body + ";' to a character XML 1.0 does not carry", start);
    return "";
  }

  std::string markup()
  {
    std::vector<std::string> open;
    bool root_seen = false;
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '&') {
        if (open.empty())
          return fault("reference outside the root element", pos_);
        const std::string found = reference();
        if (!found.empty())
          return found;
        // reference() already advanced pos_, so there is no increment here.
        continue;
      }
      if (c != '<') {
        // Blanks may stand before and after the root; any other text only inside it.
        if (open.empty() && !is_blank(c))
          return fault("text outside the root element", pos_);
        ++pos_;
        continue;
      }
      const size_t start = pos_++;
      const bool end_tag = pos_ < text_.size() && text_[pos_] == '/';
      if (end_tag)
        ++pos_;
      const size_t name_start = pos_;
      // '?' and '!' cannot start a name, so comments, processing instructions and CDATA after the
      // declaration are refused here.
      if (pos_ >= text_.size() || !is_name_start(text_[pos_]))
        return fault("tag with no name (or a name written otherwise)", start);
      while (pos_ < text_.size() && is_name_char(text_[pos_]))
        ++pos_;
      const std::string name = text_.substr(name_start, pos_ - name_start);
      skip_blanks();
      // Attributes and "<a/>" fail here, since only blanks may follow the name.
      if (pos_ >= text_.size() || text_[pos_] != '>')
        return fault("tag '" + name + "' holding more than its name", start);
      ++pos_;
      if (!end_tag) {
        if (open.empty() && root_seen)
          return fault("a second root element", start);
        root_seen = true;
        open.push_back(name);
      } else {
        // An end tag must name the innermost open element: "<a><b></a>" fails on "</a>".
        if (open.empty() || open.back() != name)
          return fault("end tag '" + name + "' closing another element", start);
        open.pop_back();
      }
    }
    if (!root_seen)
      return fault("no root element", pos_);
    if (!open.empty())
      return fault("element '" + open.back() + "' never closed", pos_);
    return "";
  }

  // Held by reference, so the document must outlive the judge, as it does within
  // xml10_strict_fault.
  const std::string& text_;
  size_t pos_ = 0;
  bool latin1_ = false;
};

}  // namespace

// A fresh judge per call, so no position or encoding carries over between documents.
std::string xml10_strict_fault(const std::string& document) { return judge(document).run(); }
