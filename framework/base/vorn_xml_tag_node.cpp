#include "vorn_xml_tag_node.h"

#include <cstring>

void vorn_xml_tag_push(vorn_xml_tag_node** stack, const char* text)
{
  vorn_xml_tag_node* node = new vorn_xml_tag_node;
  strncpy(node->tag, text ? text : "", VORN_XML_TAG_SIZE - 1);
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
