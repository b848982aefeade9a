// Test helper: a stand-in browser, a small script that writes the arguments
// it was started with, one a line, into a record file beside it.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

class StubLauncher
{
  public:
    explicit StubLauncher(const std::filesystem::path& folder)
        : program_((folder / "launcher.sh").string()), record_((folder / "launched.txt").string())
    {
        std::ofstream(program_) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << record_
                                << ".part'\nmv '" << record_ << ".part' '" << record_ << "'\n";
        chmod(program_.c_str(), 0755);
    }

    const std::string& Program() const { return program_; }
    bool Ran() const { return std::filesystem::exists(record_); }

    // The arguments of the last start, once it has written them (waiting up
    // to five seconds); empty when it never ran. The record is then removed.
    std::vector<std::string> TakeArguments() const
    {
        for (int wait = 0; wait < 200 && !Ran(); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        std::vector<std::string> lines;
        std::ifstream in(record_);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        std::filesystem::remove(record_);
        return lines;
    }

  private:
    std::string program_;
    std::string record_;
};
