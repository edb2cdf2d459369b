// A foundation context over temporary program, user and settings folders,
// with message boxes answered and recorded.
#pragma once

#include "foundation/context.h"
#include "foundation/errorlog.h"
#include "platform/dialogs.h"
#include "tests/common/testsupport.h"

#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

namespace qx::test {

class ContextFixture {
public:
    ContextFixture() : ctx(folders.folders(), SettingsStore(std::filesystem::path(config.path().toStdString())))
    {
        dialogs::setMessageBoxHandler([this](const dialogs::MessageBoxRequest &r) {
            boxes.push_back(r.text);
            return static_cast<int>(dialogs::Ok);
        });
        ctx.clock = [] { return std::string("2024-03-14 15:09:26"); };
    }
    ~ContextFixture() { dialogs::resetHandlers(); }

    // The error log's text, or empty when there is none.
    std::string log() const
    {
        const auto p = ctx.folders.findExisting(kErrorLogPath);
        return p ? readFile(*p) : std::string();
    }

    // The log's error lines (without the header line).
    std::vector<std::string> logLines() const
    {
        std::vector<std::string> lines;
        const std::string text = log();
        size_t start = 0;
        for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
            lines.push_back(text.substr(start, end - start));
        if (!lines.empty())
            lines.erase(lines.begin());
        return lines;
    }

    TempFolders folders;
    QTemporaryDir config;
    FoundationContext ctx;
    std::vector<std::string> boxes;
};

} // namespace qx::test
