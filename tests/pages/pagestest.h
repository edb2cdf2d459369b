// Shared support of the page and book tests: a foundation context over
// temporary folders with message boxes recorded, a progress indicator that
// remembers what it was told, and an enciphering written from the design
// notes alone (not from the code under test).
#pragma once

#include "foundation/context.h"
#include "pages/file/pagefile.h"
#include "platform/dialogs.h"
#include "tests/common/testsupport.h"

#include <QTemporaryDir>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace qx::test {

class PageContext {
public:
    PageContext();
    ~PageContext();
    PageContext(const PageContext &) = delete;
    PageContext &operator=(const PageContext &) = delete;

    // The full path of a chord page in the user folder.
    std::filesystem::path pagePath(const std::string &file) const;
    std::string log() const;

    TempFolders folders;
    QTemporaryDir config;
    FoundationContext ctx;
    std::vector<std::string> boxes;
    std::deque<int> answers;
};

class RecordingProgress : public PageProgress {
public:
    void setMaximum(int32_t m) override { max = m; }
    void setValue(int32_t v) override { val = v; }
    int32_t value() const override { return val; }
    int32_t maximum() const override { return max; }
    void setVisible(bool v) override
    {
        visible = v;
        ++visibilityChanges;
    }
    void yield() override { ++yields; }
    int32_t max = 0, val = 0;
    bool visible = false;
    int visibilityChanges = 0;
    int yields = 0;
};

// The field scrambler of the design notes, whole-number variant, with the
// built-in seed text: enciphering and deciphering are the same steps.
class DesignCipher {
public:
    explicit DesignCipher(const std::string &seed = "Tq4Rm8Wz2Kp6Xn0Vb3Hs7Jd5Lg");
    std::string apply(const std::string &bytes);

private:
    double draw();
    void reseed(double v);
    uint32_t m_s = 0;
    std::string m_key;
    size_t m_keyIndex = 0;
};

// Splits a deciphered stream at "," and "]" (terminators dropped).
std::vector<std::string> SplitFields(const std::string &plain);

} // namespace qx::test
