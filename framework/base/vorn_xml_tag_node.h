#pragma once
// One open element of an XML reader or writer. The open elements form a
// singly linked stack, newest first; whoever holds the stack head owns every
// node in it. Used only by the thread that owns the reader or writer.

enum { VORN_XML_TAG_SIZE = 1000 };

struct vorn_xml_tag_node {
  char tag[VORN_XML_TAG_SIZE];
  vorn_xml_tag_node* next;
};

// An element's name is its start tag's text up to the first blank (the
// attributes follow it): "item a=\"1\"" is the element "item". Its length.
int vorn_xml_tag_name_length(const char* text);
// Whether an end tag's name (the text after its '/') closes the element
// whose start tag is start_tag, both as the stack keeps them: names are
// compared up to their first blank, so attributes never take part.
bool vorn_xml_tag_closes(const char* start_tag, const char* end_name);
// The number of open elements on the stack, counted up to limit.
int vorn_xml_tag_depth(const vorn_xml_tag_node* stack, int limit);
// Pushes a copy of the text (cut to 999 characters) on the stack.
void vorn_xml_tag_push(vorn_xml_tag_node** stack, const char* text);
// Unlinks the top node and hands it to the caller (NULL for an empty stack).
vorn_xml_tag_node* vorn_xml_tag_pop(vorn_xml_tag_node** stack);
// Frees every node and leaves the stack empty.
void vorn_xml_tag_free_all(vorn_xml_tag_node** stack);
