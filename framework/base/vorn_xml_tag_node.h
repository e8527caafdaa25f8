#pragma once
// One open element of an XML reader or writer. The open elements form a
// singly linked stack, newest first; whoever holds the stack head owns every
// node in it. Used only by the thread that owns the reader or writer.

enum { VORN_XML_TAG_SIZE = 1000 };

struct vorn_xml_tag_node {
  char tag[VORN_XML_TAG_SIZE];
  vorn_xml_tag_node* next;
};

// Pushes a copy of the text (cut to 999 characters) on the stack.
void vorn_xml_tag_push(vorn_xml_tag_node** stack, const char* text);
// Unlinks the top node and hands it to the caller (NULL for an empty stack).
vorn_xml_tag_node* vorn_xml_tag_pop(vorn_xml_tag_node** stack);
// Frees every node and leaves the stack empty.
void vorn_xml_tag_free_all(vorn_xml_tag_node** stack);
