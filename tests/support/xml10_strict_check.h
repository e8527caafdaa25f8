#pragma once
// A small, strict judge of a document against XML 1.0's rules, for the
// files the client writes: a declaration as XML's grammar writes it
// ("<?xml version='1.x'" then at most an encoding and a standalone, in that
// order, each after a blank), every character one XML 1.0 carries (the
// document's bytes read as its declared encoding: ISO-8859-1 byte by byte,
// or UTF-8 with no declared encoding), every reference one of the five
// predefined entities or a character reference to a character XML 1.0
// carries, one root element, each element closed by its own end tag, tags
// that are a name and nothing more (the client writes no attributes), names
// of ASCII letters, digits, '_', ':', '.' and '-' and no reference in them,
// and nothing but blanks outside the root. Stricter than XML in what it
// takes of names and tags, never looser in what it refuses.

#include <string>

// "" when document passes; else the first fault and its byte offset.
std::string xml10_strict_fault(const std::string& document);
