// The emitters: each makes some of the generated files from the linked application.
#pragma once

#include "generator/linker.h"

namespace kest::generator {

// File names and their contents.
using Files = std::map<std::string, std::string>;

// The task functions of a group are spread over this many files, which compile side by side. The build knows it too.
inline constexpr int kFilesPerGroup = 3;

void emitProgram(const Application& application, Files& files);
void emitTables(const Application& application, Files& files);
void emitHandles(const Application& application, Files& files);
void emitEventLists(const Application& application, Files& files);
// Each name that the directory takes, a tab, and the file and line of the statement that defines its value; for a
// statement inside a helper, then a tab and the line that called it, for each helper out to the diagram.
void emitValueSources(const Application& application, Files& files);

// The XML document that tools download, and the form in which they get it.
std::string interfaceDefinition(const Application& application);
std::vector<uint8_t> gzipped(std::string text);
// Changes with anything in the document but its own date, which with the application's name identifies it to tools.
uint64_t definitionFingerprint(std::string document, std::string_view ownDate);

// Pieces of C++.
std::string literal(ValueType type, double number);
std::string quoted(std::string_view text);
std::string slotLiteral(Slot slot);
std::string sourceFile(const std::set<std::string>& headers, const std::string& body);

}  // namespace kest::generator
