// Run-time errors with their numbers and texts, the error log
// "\dat\QXerror.log", and the one "log and go on with the next statement"
// step runner that long operations use.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace qx {

struct FoundationContext;

// The error numbers our failures carry; the error log shows each with its text.
enum ErrorNumber : int32_t {
    ErrInvalidCall = 5,            // "Invalid procedure call or argument"
    ErrOverflow = 6,               // "Overflow"
    ErrOutOfMemory = 7,            // "Out of memory"
    ErrSubscript = 9,              // "Subscript out of range"
    ErrDivisionByZero = 11,        // "Division by zero"
    ErrTypeMismatch = 13,          // "Type mismatch"
    ErrInternal = 51,              // "Internal error"
    ErrBadFileNameOrNumber = 52,   // "Bad file name or number"
    ErrFileNotFound = 53,          // "File not found"
    ErrBadFileMode = 54,           // "Bad file mode"
    ErrFileAlreadyOpen = 55,       // "File already open"
    ErrDeviceIO = 57,              // "Device I/O error"
    ErrFileExists = 58,            // "File already exists"
    ErrDiskFull = 61,              // "Disk full"
    ErrInputPastEnd = 62,          // "Input past end of file"
    ErrPermissionDenied = 70,      // "Permission denied"
    ErrPathFileAccess = 75,        // "Path/File access error"
    ErrPathNotFound = 76,          // "Path not found"
    ErrObjectNotSet = 91,          // "Object variable or With block variable not set"
    ErrInvalidFileFormat = 321,    // "Invalid file format"
    ErrInvalidPropertyValue = 380, // "Invalid property value"
    ErrInvalidPicture = 481,       // "Invalid picture"
};

// The description the run-time gives for a number; "Application-defined or
// object-defined error" for numbers it does not know.
std::string ErrorText(int32_t number);

// A failure with a run-time error number, a description and a source.
class RuntimeError : public std::runtime_error {
public:
    explicit RuntimeError(int32_t number);
    RuntimeError(int32_t number, std::string description, std::string source = std::string());
    int32_t number() const { return m_number; }
    const std::string &description() const { return m_description; }
    const std::string &source() const { return m_source; }

private:
    int32_t m_number;
    std::string m_description;
    std::string m_source;
};

// The number and description of whatever a handler caught; standard
// exceptions map to the nearest run-time error (out_of_range 9,
// invalid_argument 5, overflow_error 6, bad_alloc 7, anything else 51).
struct CaughtError {
    int32_t number = 0;
    std::string description;
};
CaughtError describeCurrentException();

// The program-relative path of the error log.
inline constexpr char kErrorLogPath[] = "\\dat\\QXerror.log";

// Appends one line to the error log (creating it with its header line when
// it does not exist). Never throws. step is the caller's step as decimal
// text, or the empty text.
void LogError(FoundationContext &ctx, const std::string &objectName, const std::string &procedureName,
              int32_t errNumber, const std::string &description, const std::string &step = std::string(),
              bool showBox = false);

// The error line's text without the enclosing quotes (for tests and for
// the report window): date and time, versions, instrument, names, step,
// number and description.
std::string FormatErrorLine(const FoundationContext &ctx, const std::string &dateTime, const std::string &objectName,
                            const std::string &procedureName, int32_t errNumber, const std::string &description,
                            const std::string &step);

// How a step runner's log line names the step.
enum class StepText {
    Field,              // in the step field: "proc:7,7"
    InProcedure,        // after the procedure's name, step field empty: "proc:7:,"
    InProcedurePrinted, // the same with the number as printed text: "proc: 7:,"
};

// Runs the steps of a long operation: each step sets the step counter,
// runs, and when it throws, the failure is logged with the object, the
// operation and the step, and the next step runs.
class StepRunner {
public:
    StepRunner(FoundationContext &ctx, std::string objectName, std::string procedureName,
               int32_t *stepCounter = nullptr, StepText stepText = StepText::Field);
    StepRunner(const StepRunner &) = delete;
    StepRunner &operator=(const StepRunner &) = delete;

    // Runs one step; returns false when it failed (it was logged).
    bool operator()(int32_t step, const std::function<void()> &body);
    // Runs one step at the step the counter holds (a step may move it).
    bool operator()(const std::function<void()> &body);

    // Failures with this number are expected: they end the step unlogged.
    void expect(int32_t errNumber) { m_expected = errNumber; }

    int32_t step() const { return *m_step; }
    int failures() const { return m_failures; }

private:
    FoundationContext &m_ctx;
    std::string m_object;
    std::string m_procedure;
    int32_t m_ownStep = 0;
    int32_t *m_step;
    StepText m_stepText;
    int32_t m_expected = 0;
    int m_failures = 0;
};

// A short operation's handler, and the edge where an event handler's
// failure stops: runs body; a failure is logged with the step text given
// (empty by default) and false returned.
bool runLogged(FoundationContext &ctx, const std::string &objectName, const std::string &procedureName,
               const std::function<void()> &body);
bool runLogged(FoundationContext &ctx, const std::string &objectName, const std::string &procedureName,
               const std::string &step, const std::function<void()> &body);

} // namespace qx
