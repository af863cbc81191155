// Writes an XML document, an element a line.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kest::generator {

class XmlWriter {
 public:
  using Attributes = std::vector<std::pair<std::string_view, std::string>>;

  // An element whose children are written by `content`.
  template <class Content>
  void element(std::string_view name, const Attributes& attributes, const Content& content) {
    openTag(name, attributes, ">\n");
    ++depth_;
    content();
    document_.append(--depth_, ' ');
    closeTag(name);
  }
  void empty(std::string_view name, const Attributes& attributes = {}) { openTag(name, attributes, "/>\n"); }
  void text(std::string_view name, std::string_view text);

  const std::string& document() const { return document_; }

 private:
  void openTag(std::string_view name, const Attributes& attributes, std::string_view end);
  void closeTag(std::string_view name);
  void escape(std::string_view text);

  // It begins with the byte-order mark.
  std::string document_ = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n";
  size_t depth_ = 0;
};

}  // namespace kest::generator
