// Shared set-up of the foundation's fuzz targets: one temporary program
// folder, user folder and settings folder for the whole run, a context over
// them, and message boxes that answer at once.
#pragma once

#include "foundation/context.h"
#include "foundation/errorlog.h"
#include "platform/dialogs.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace qx::fuzz {

struct Setup {
    std::filesystem::path root, program, user, config;

    Setup()
    {
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        root = base / ("qxfuzz-" + std::to_string(::getpid()));
        program = root / "program";
        user = root / "user";
        config = root / "config";
        std::filesystem::create_directories(program / "dat");
        std::filesystem::create_directories(program / "Instruments" / "Guitar - 6 String");
        std::filesystem::create_directories(user);
        std::filesystem::create_directories(config);
        dialogs::setMessageBoxHandler([](const dialogs::MessageBoxRequest &) { return int(dialogs::Ok); });
    }

    ~Setup()
    {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    // A fresh context for one input; the user folder (the error log) is emptied.
    std::unique_ptr<FoundationContext> context()
    {
        std::error_code ec;
        std::filesystem::remove_all(user, ec);
        std::filesystem::create_directories(user, ec);
        auto ctx = std::make_unique<FoundationContext>(Folders(program, user), SettingsStore(config));
        ctx->clock = [] { return std::string("now"); };
        return ctx;
    }

    void write(const std::string &relative, const uint8_t *data, size_t size) const
    {
        std::ofstream out(program / relative, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    }
    void write(const std::string &relative, const std::string &bytes) const
    {
        write(relative, reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
    }
};

inline Setup &setup()
{
    static Setup s;
    return s;
}

} // namespace qx::fuzz
