// lumaroc-sim: the game, headless, driven by a key script.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sim.h"

namespace {
int Usage() {
  std::fputs(
      "usage: lumaroc-sim [--dir DIR] [--keys FILE] [--autoplay] [--frames N]\n"
      "                   [--trace FILE] [--calls FILE] [--capture FRAME:FILE.png]... [--log]\n",
      stderr);
  return 2;
}

bool ParseCount(const char* text, int& value) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || v < 0 || v > kSimFrameCap) return false;
  value = static_cast<int>(v);
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  SimOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (arg == "--autoplay") {
      options.autoplay = true;
    } else if (arg == "--log") {
      options.log = true;
    } else if (arg == "--dir" || arg == "--keys" || arg == "--trace" || arg == "--calls" ||
               arg == "--frames" || arg == "--capture") {
      const char* v = value();
      if (v == nullptr) {
        std::fprintf(stderr, "lumaroc-sim: %s needs a value\n", arg.c_str());
        return Usage();
      }
      if (arg == "--dir") options.dir = v;
      if (arg == "--keys") options.keysFile = v;
      if (arg == "--trace") options.traceFile = v;
      if (arg == "--calls") options.callsFile = v;
      if (arg == "--frames" && !ParseCount(v, options.frames)) {
        std::fprintf(stderr, "lumaroc-sim: --frames takes a whole number, not '%s'\n", v);
        return 2;
      }
      if (arg == "--capture") {
        const char* colon = std::strchr(v, ':');
        int frame = 0;
        if (colon == nullptr || colon[1] == '\0' ||
            !ParseCount(std::string(v, colon).c_str(), frame)) {
          std::fprintf(stderr, "lumaroc-sim: --capture takes FRAME:FILE.png, not '%s'\n", v);
          return 2;
        }
        options.captures.emplace_back(frame, colon + 1);
      }
    } else {
      std::fprintf(stderr, "lumaroc-sim: unknown option '%s'\n", arg.c_str());
      return Usage();
    }
  }
  const SimResult result = RunSim(options);
  if (!result.error.empty()) {
    std::fprintf(stderr, "lumaroc-sim: %s\n", result.error.c_str());
    if (!result.ok && result.framesRun == 0) return 1;
  }
  std::printf("%s\n", SimResultJson(result).c_str());
  return result.ok ? 0 : 1;
}
