#include "generator/emit/xml_writer.h"

namespace kest::generator {

void XmlWriter::text(std::string_view name, std::string_view text) {
  openTag(name, {}, ">");
  escape(text);
  closeTag(name);
}

void XmlWriter::openTag(std::string_view name, const Attributes& attributes, std::string_view end) {
  document_.append(depth_, ' ').append("<").append(name);
  for (const auto& [attribute, value] : attributes) {
    document_.append(" ").append(attribute).append("=\"");
    escape(value);
    document_ += '"';
  }
  document_ += end;
}

void XmlWriter::closeTag(std::string_view name) { document_.append("</").append(name).append(">\n"); }

void XmlWriter::escape(std::string_view text) {
  for (const char character : text) {
    switch (character) {
      case '&': document_ += "&amp;"; break;
      case '<': document_ += "&lt;"; break;
      case '>': document_ += "&gt;"; break;
      case '"': document_ += "&quot;"; break;
      default: document_ += character; break;
    }
  }
}

}  // namespace kest::generator
