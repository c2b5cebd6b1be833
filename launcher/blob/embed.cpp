// embed_files: writes a C++ source file holding the given files as constant
// byte arrays and the table that launcher::blob looks names up in.
//   embed_files OUT.cpp NAME=FILE...
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: embed_files OUT.cpp NAME=FILE...\n");
    return 2;
  }
  const std::string out_path = argv[1];
  std::ostringstream out;
  out << "// written by embed_files at build time; do not edit\n"
         "#include \"launcher/blob/blob_table.h\"\n\nnamespace launcher {\n\nnamespace {\n";
  std::vector<std::string> names;
  std::vector<size_t> sizes;
  for (int i = 2; i < argc; i++) {
    const std::string argument = argv[i];
    const size_t equals = argument.find('=');
    if (equals == std::string::npos || equals == 0) {
      std::fprintf(stderr, "embed_files: %s is not NAME=FILE\n", argv[i]);
      return 2;
    }
    const std::string file = argument.substr(equals + 1);
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
      std::fprintf(stderr, "embed_files: cannot read %s\n", file.c_str());
      return 1;
    }
    if (bytes.empty()) {
      std::fprintf(stderr, "embed_files: %s is empty or missing\n", file.c_str());
      return 1;
    }
    out << "\nalignas(16) const unsigned char kData" << names.size() << "[] = {";
    for (size_t b = 0; b < bytes.size(); b++) {
      if (b % 24 == 0) out << "\n";
      out << unsigned(bytes[b]) << ",";
    }
    out << "\n};\n";
    names.push_back(argument.substr(0, equals));
    sizes.push_back(bytes.size());
  }
  out << "\n}  // namespace\n\nconst EmbeddedFile kEmbedded[] = {\n";
  for (size_t i = 0; i < names.size(); i++) {
    out << "    {\"" << names[i] << "\", kData" << i << ", " << sizes[i] << "},\n";
  }
  if (names.empty()) out << "    {\"\", nullptr, 0},\n";
  out << "};\n\nconst std::size_t kEmbeddedCount = " << names.size() << ";\n\n}  // namespace launcher\n";

  // written beside and renamed, so an interrupted build leaves no half file
  const std::string temporary = out_path + ".tmp";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file << out.str();
    if (!file.good()) {
      std::fprintf(stderr, "embed_files: cannot write %s\n", temporary.c_str());
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), out_path.c_str()) != 0) {
    std::fprintf(stderr, "embed_files: cannot rename %s\n", temporary.c_str());
    return 1;
  }
  return 0;
}
