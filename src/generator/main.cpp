// The generator: `generate FOLDER` draws the diagrams that it was linked with, and writes their
// code and tables into the folder. Files whose contents have not changed are left alone.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "generator/emit/emit.h"

namespace kest::application {
void drawAll(Diagram& diagram);
}

namespace {

using namespace kest::generator;

bool writeIfChanged(const std::filesystem::path& path, const std::string& contents) {
  std::ifstream old(path, std::ios::binary);
  if (old && std::string(std::istreambuf_iterator<char>(old), {}) == contents) return true;
  std::ofstream file(path, std::ios::binary);
  file << contents << std::flush;
  if (!file) std::cerr << "cannot write " << path.string() << '\n';
  return file.good();
}

std::string lines(const std::set<std::string>& entries) {
  std::string text;
  for (const std::string& entry : entries) text += entry + '\n';
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: generate FOLDER\n";
    return 2;
  }

  Model model;
  Diagram diagram(model);
  kest::application::drawAll(diagram);
  const Application application(model);
  for (const std::string& refusal : model.refusals) std::cerr << refusal << '\n';
  if (!model.refusals.empty()) return 1;

  Files files{{"late_reads.txt", lines(application.lateReads)}};
  emitProgram(application, files);
  emitTables(application, files);
  emitHandles(application, files);
  emitEventLists(application, files);
  emitValueSources(application, files);
  for (const auto& [name, contents] : files) {
    if (!writeIfChanged(std::filesystem::path(argv[1]) / name, contents)) return 1;
  }
  return 0;
}
