// The page readers on any input: every layout through DecodeAnyPage and the
// head reader GetChordPageCount. The first byte chooses the input's form:
// even, the rest are plain fields enciphered here (so the reader sees the
// structure); odd, the rest are the stored bytes themselves.
#include "foundation/context.h"
#include "pages/file/pagefile.h"
#include "platform/dialogs.h"
#include "theory/notetables.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// Holds one temporary root for the whole run, with program, user and config folders. It also holds
// a context built over those folders and note tables filled once, and it removes the root when
// destroyed.
struct Setup {
    // The process id in the folder name keeps fuzzing processes running side by side from sharing
    // or deleting each other's files.
    std::filesystem::path root = std::filesystem::temp_directory_path() / ("qxfuzz-page-" + std::to_string(::getpid()));
    std::unique_ptr<qx::FoundationContext> ctx;
    qx::NoteTables tables;
    Setup()
    {
        std::filesystem::create_directories(root / "program");
        std::filesystem::create_directories(root / "user");
        std::filesystem::create_directories(root / "config");
        ctx = std::make_unique<qx::FoundationContext>(qx::Folders(root / "program", root / "user"),
                                                      qx::SettingsStore(root / "config"));
        // The fixed clock and the handler that answers every message box with 1 let the readers
        // run without waiting on the real time or on a person.
        ctx->clock = [] { return std::string("now"); };
        qx::dialogs::setMessageBoxHandler([](const qx::dialogs::MessageBoxRequest &) { return 1; });
        qx::BuildNoteTable(tables);
    }
    ~Setup()
    {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

Setup &setup()
{
    // A function-local static is built on the first input and reused by every later one, so the
    // folders and tables are made only once per process.
    static Setup s;
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Setup &s = setup();
    // An empty input has no form byte, so there is nothing to choose a layout from.
    if (size == 0)
        return 0;
    std::string input(reinterpret_cast<const char *>(data) + 1, size - 1);
    // Even form byte: the remaining bytes are written as plain fields in pieces of at most 30000,
    // under the context's seed text, and the enciphered result replaces the input. For example,
    // 70000 bytes go in as puts of 30000, 30000 and 10000.
    if ((data[0] & 1) == 0) {
        qx::FieldStreamWriter w(qx::ReseedMode::WholeNumber, s.ctx->scramblerSeedText());
        for (size_t p = 0; p < input.size(); p += 30000)
            w.put(std::string_view(input).substr(p, 30000));
        input = w.bytes();
    }
    // Bit 1 of the form byte picks the instrument, so each input can reach both instrument
    // settings.
    s.ctx->CurrentInstrument = (data[0] & 2) ? "Plectrum Banjo" : "12 String Guitar";
    std::vector<qx::ChordDiagramRecord> page;
    // Starting at -1 makes a reader that accepts the input but never sets the count fail the check
    // below.
    int16_t count = -1;
    qx::PageProgress progress;
    const auto res = qx::DecodeAnyPage(*s.ctx, s.tables, input, page, count, progress);
    if (res.status != qx::PageReadStatus::NotAPage) {
        // Records sit at 1..count and slot 0 is unused, so a count of 3 needs exactly 4 entries.
        if (count < 0 || page.size() != static_cast<size_t>(count) + 1)
            std::abort();
        for (int16_t k = 1; k <= count; ++k)
            if (page[static_cast<size_t>(k)].StringCount < 0 || page[static_cast<size_t>(k)].StringCount > 12)
                std::abort();
        // A page read back is written and read again the same.
        if (res.status == qx::PageReadStatus::Read) {
            std::vector<qx::ChordDiagramRecord> again;
            int16_t n = 0;
            // Only a page read fully is re-encoded; its own decoder must then read it fully with
            // the same count.
            const std::string bytes = qx::EncodePage(*s.ctx, page, count);
            if (qx::DecodePage(*s.ctx, bytes, again, n, progress).status != qx::PageReadStatus::Read || n != count)
                std::abort();
        }
    }
    // The same bytes go into a real file so the head reader sees them. The file is counted once
    // while present and once after removal.
    const auto file = s.root / "user" / "page.vzc";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(input.data(), static_cast<std::streamsize>(input.size()));
    }
    (void)qx::GetChordPageCount(*s.ctx, file);
    std::filesystem::remove(file);
    (void)qx::GetChordPageCount(*s.ctx, file);
    if (std::filesystem::exists(file))
        std::abort(); // counting never creates the file
    return 0;
}
