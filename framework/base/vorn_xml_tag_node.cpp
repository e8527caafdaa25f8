/*
 * Keeps the open elements as a linked stack, newest on top, and compares tag names up to their
 * first space. Push copies the tag, cut to VORN_XML_TAG_SIZE - 1 bytes. Pop hands the node to the
 * caller to delete.
 */
#include "vorn_xml_tag_node.h"

#include <cstring>

int vorn_xml_tag_name_length(const char* text)
{
  // The name ends at the first space: "uuid x=\"1\"" gives 4.
  const char* blank = std::strchr(text, ' ');
  return static_cast<int>(blank ? blank - text : std::strlen(text));
}

bool vorn_xml_tag_closes(const char* start_tag, const char* end_name)
{
  const int length = vorn_xml_tag_name_length(start_tag);
  // The stack keeps a start tag's first 999 characters: a longer end name is
  // its own as far as they go.
  int end_length = vorn_xml_tag_name_length(end_name);
  if (end_length > VORN_XML_TAG_SIZE - 1)
    end_length = VORN_XML_TAG_SIZE - 1;
  // Equal lengths keep a prefix out: "uu" does not close "uuid".
  return length == end_length && std::strncmp(start_tag, end_name, length) == 0;
}

int vorn_xml_tag_depth(const vorn_xml_tag_node* stack, int limit)
{
  int depth = 0;
  // Stops at limit, so a long stack is not walked past it.
  for (; stack && depth < limit; stack = stack->next)
    ++depth;
  return depth;
}

void vorn_xml_tag_push(vorn_xml_tag_node** stack, const char* text)
{
  vorn_xml_tag_node* node = new vorn_xml_tag_node;
  strncpy(node->tag, text ? text : "", VORN_XML_TAG_SIZE - 1);
  // strncpy leaves no terminator when it cuts the text.
  node->tag[VORN_XML_TAG_SIZE - 1] = 0;
  node->next = *stack;
  *stack = node;
}

vorn_xml_tag_node* vorn_xml_tag_pop(vorn_xml_tag_node** stack)
{
  vorn_xml_tag_node* node = *stack;
  if (node)
    *stack = node->next;
  return node;
}

void vorn_xml_tag_free_all(vorn_xml_tag_node** stack)
{
  while (vorn_xml_tag_node* node = vorn_xml_tag_pop(stack))
    delete node;
}
