// The configuration file and the command line: the input is the text of the
// file, then a NUL, then the arguments separated by NULs. Every setting is
// put back as it was after each input.
#include <cstring>
#include <vector>

#include "fuzz/common.h"
#include "shell/vek2.h"

namespace {

// A copy of the value of every setting of the option table.
struct Saved {
  std::vector<int16_t> flags;
  std::vector<char *> texts;
  std::vector<char **> lists;
};

Saved Save() {
  Saved s;
  for (OptionDesc *o = options; o->optType != OPT_END; o++) {
    if (o->optType == OPT_BOOLEAN || o->optType == OPT_INTEGER)
      s.flags.push_back(*static_cast<int16_t *>(o->dataPtr));
    else if (o->optType == OPT_STRING)
      s.texts.push_back(*static_cast<char **>(o->dataPtr));
    else
      s.lists.push_back(*static_cast<char ***>(o->dataPtr));
  }
  return s;
}

void Restore(const Saved &s) {
  size_t f = 0, t = 0, l = 0;
  for (OptionDesc *o = options; o->optType != OPT_END; o++) {
    if (o->optType == OPT_BOOLEAN || o->optType == OPT_INTEGER)
      *static_cast<int16_t *>(o->dataPtr) = s.flags[f++];
    else if (o->optType == OPT_STRING)
      *static_cast<char **>(o->dataPtr) = s.texts[t++];
    else
      *static_cast<char ***>(o->dataPtr) = s.lists[l++];
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Init();
  static const Saved defaults = Save();
  std::string config, rest;
  fuzz::Split(data, size, std::string(1, '\0'), &config, &rest);
  std::vector<std::string> args;
  size_t start = 0;
  while (start <= rest.size() && !rest.empty()) {
    size_t end = rest.find('\0', start);
    if (end == std::string::npos) end = rest.size();
    args.push_back(rest.substr(start, end - start));
    start = end + 1;
  }
  std::vector<char *> argv;
  for (std::string &a : args) {
    // Help ends the program with status 0 by design.
    if (a == "-?" || strcasecmp(a.c_str(), "-h") == 0 || strcasecmp(a.c_str(), "-help") == 0)
      return 0;
    argv.push_back(a.data());
  }
  argv.push_back(nullptr);
  std::string path = fuzz::WriteInput("VEK2.INI", reinterpret_cast<const uint8_t *>(config.data()),
                                      config.size());
  fuzz::Run([&] {
    ParseConfigFileOptions(path.c_str());
    ParseCommandLineOptions(int(argv.size()) - 1, argv.data());
  });
  Restore(defaults);
  ForgetSettingCopies();
  return 0;
}
