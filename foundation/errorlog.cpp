/*
 * Maps run-time error numbers to texts, turns any caught exception into a number and description,
 * and writes the error log. LogError is where StepRunner and runLogged send their failures. It
 * builds each line with FormatErrorLine from the context's version, instrument and clock.
 * describeCurrentException rethrows the active exception, so it is called only from inside a catch
 * block.
 */
#include "foundation/errorlog.h"

#include "foundation/context.h"
#include "foundation/numbers.h"
#include "platform/dialogs.h"

#include <QDateTime>
#include <cstdio>
#include <fstream>
#include <new>
#include <system_error>

namespace fs = std::filesystem;

namespace qx {

std::string ErrorText(int32_t number)
{
    // Numbers absent from the switch, 0 among them, get the default text; ErrorText(53) is "File
    // not found".
    switch (number) {
    case 3: return "Return without GoSub";
    case 5: return "Invalid procedure call or argument";
    case 6: return "Overflow";
    case 7: return "Out of memory";
    case 9: return "Subscript out of range";
    case 10: return "This array is fixed or temporarily locked";
    case 11: return "Division by zero";
    case 13: return "Type mismatch";
    case 14: return "Out of string space";
    case 28: return "Out of stack space";
    case 51: return "Internal error";
    case 52: return "Bad file name or number";
    case 53: return "File not found";
    case 54: return "Bad file mode";
    case 55: return "File already open";
    case 57: return "Device I/O error";
    case 58: return "File already exists";
    case 59: return "Bad record length";
    case 61: return "Disk full";
    case 62: return "Input past end of file";
    case 63: return "Bad record number";
    case 67: return "Too many files";
    case 68: return "Device unavailable";
    case 70: return "Permission denied";
    case 71: return "Disk not ready";
    case 74: return "Can't rename with different drive";
    case 75: return "Path/File access error";
    case 76: return "Path not found";
    case 91: return "Object variable or With block variable not set";
    case 94: return "Invalid use of Null";
    case 321: return "Invalid file format";
    case 380: return "Invalid property value";
    case 381: return "Invalid property array index";
    case 481: return "Invalid picture";
    case 482: return "Printer error";
    default: return "Application-defined or object-defined error";
    }
}

// A number alone takes its text from ErrorText and an empty source, e.g. RuntimeError(76)
// describes itself as "Path not found".
RuntimeError::RuntimeError(int32_t number) : RuntimeError(number, ErrorText(number)) {}

RuntimeError::RuntimeError(int32_t number, std::string description, std::string source)
    : std::runtime_error(description), m_number(number), m_description(std::move(description)),
      m_source(std::move(source))
{
}

CaughtError describeCurrentException()
{
    try {
        // Rethrowing lets the catch clauses sort the active exception by type, RuntimeError first;
        // with no active exception, std::terminate is called.
        throw;
    } catch (const RuntimeError &e) {
        return {e.number(), e.description()};
    } catch (const std::out_of_range &) {
        return {ErrSubscript, ErrorText(ErrSubscript)};
    } catch (const std::invalid_argument &) {
        return {ErrInvalidCall, ErrorText(ErrInvalidCall)};
    } catch (const std::overflow_error &) {
        return {ErrOverflow, ErrorText(ErrOverflow)};
    } catch (const std::bad_alloc &) {
        return {ErrOutOfMemory, ErrorText(ErrOutOfMemory)};
    } catch (...) {
        return {ErrInternal, ErrorText(ErrInternal)};
    }
}

std::string FormatErrorLine(const FoundationContext &ctx, const std::string &dateTime, const std::string &objectName,
                            const std::string &procedureName, int32_t errNumber, const std::string &description,
                            const std::string &step)
{
    // With date D, version 4.1.2, no suffix, instrument X, object Obj, procedure Load, step 7 and
    // error 53, the result is "D 4,1,2,,X,Obj,Load:7,7,53,File not found", with the step both
    // after the procedure and in its own field.
    std::string line = dateTime;
    line += ' ';
    line += Str(static_cast<long long>(ctx.AppMajor));
    line += "," + Str(static_cast<long long>(ctx.AppMinor));
    line += "," + Str(static_cast<long long>(ctx.AppRevision));
    line += "," + ctx.VersionSuffix;
    line += "," + ctx.CurrentInstrument;
    line += "," + objectName;
    line += "," + procedureName + ":" + step;
    line += "," + step;
    line += "," + Str(static_cast<long long>(errNumber));
    line += "," + description;
    return line;
}

static std::string nowText(const FoundationContext &ctx)
{
    // A set clock replaces the local time, giving a fixed date text.
    if (ctx.clock)
        return ctx.clock();
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString();
}

void LogError(FoundationContext &ctx, const std::string &objectName, const std::string &procedureName,
              int32_t errNumber, const std::string &description, const std::string &step, bool showBox)
{
    try {
        const std::string procStep = procedureName + ":" + step;
        // A path that cannot be resolved for writing is reported as Path not found and then
        // handled below like any other write failure.
        const auto target = ctx.folders.forWrite(kErrorLogPath);
        if (!target)
            throw RuntimeError(ErrPathNotFound);
        std::error_code ec;
        const bool exists = fs::is_regular_file(*target, ec);
        std::string out;
        if (!exists)
            out += "\"" + ctx.settings.get(kSettingsApp, "UI", "GUID") + "\"\r\n";
        out += "\"" + FormatErrorLine(ctx, nowText(ctx), objectName, procedureName, errNumber, description, step) +
               "\"\r\n";
        {
            // Binary mode keeps the CR LF as written; an existing log is appended to, a missing
            // one is created.
            std::ofstream f(*target, std::ios::binary | (exists ? std::ios::app : std::ios::trunc));
            if (!f.is_open())
                throw RuntimeError(fs::exists(target->parent_path(), ec) ? ErrPathFileAccess : ErrPathNotFound);
            f.write(out.data(), static_cast<std::streamsize>(out.size()));
            f.close();
            // close flushes, so a failed write or flush shows only after it.
            if (!f)
                throw RuntimeError(ErrDeviceIO);
        }
        if (showBox && !ctx.SuppressErrorMessages)
            dialogs::msgBox("Error: " + objectName + "  " + procStep + ": " + std::to_string(errNumber) + " - " +
                                description,
                            dialogs::OkOnly);
    } catch (...) {
        // Any failure above lands here; while the user folder is read-only, it passes silently.
        if (ctx.UserFolderReadOnly)
            return;
        const CaughtError e = describeCurrentException();
        try {
            // Here showBox wins over suppression: the box appears unless suppression is on and no
            // box was asked for.
            if (!ctx.SuppressErrorMessages || showBox)
                dialogs::msgBox(objectName + "  ErrorHandler: " + std::to_string(e.number) + " - " + e.description,
                                dialogs::OkOnly);
        } catch (...) {
        }
    }
}

// Without a counter the runner points at its own m_ownStep, so step() always has a target.
StepRunner::StepRunner(FoundationContext &ctx, std::string objectName, std::string procedureName, int32_t *stepCounter,
                       StepText stepText)
    : m_ctx(ctx), m_object(std::move(objectName)), m_procedure(std::move(procedureName)),
      m_step(stepCounter ? stepCounter : &m_ownStep), m_stepText(stepText)
{
}

// Storing the step first means a failure in body is logged under this step.
bool StepRunner::operator()(int32_t step, const std::function<void()> &body)
{
    *m_step = step;
    return (*this)(body);
}

bool StepRunner::operator()(const std::function<void()> &body)
{
    try {
        body();
        return true;
    } catch (...) {
        const CaughtError e = describeCurrentException();
        // Expected failures are counted too, though they are not logged.
        ++m_failures;
        // An m_expected of 0 means nothing is expected.
        if (m_expected != 0 && e.number == m_expected)
            return false;
        switch (m_stepText) {
        case StepText::Field:
            // Field puts the step in the step field, as in "proc:7,7"; the other two add it to the
            // procedure name and leave the step empty.
            LogError(m_ctx, m_object, m_procedure, e.number, e.description, std::to_string(*m_step), false);
            break;
        case StepText::InProcedure:
            LogError(m_ctx, m_object, m_procedure + ":" + std::to_string(*m_step), e.number, e.description,
                     std::string(), false);
            break;
        case StepText::InProcedurePrinted:
            // Works like InProcedure, but the number is formatted by Str instead of
            // std::to_string.
            LogError(m_ctx, m_object, m_procedure + ":" + Str(static_cast<long long>(*m_step)), e.number, e.description,
                     std::string(), false);
            break;
        }
        return false;
    }
}

bool runLogged(FoundationContext &ctx, const std::string &objectName, const std::string &procedureName,
               const std::function<void()> &body)
{
    return runLogged(ctx, objectName, procedureName, std::string(), body);
}

bool runLogged(FoundationContext &ctx, const std::string &objectName, const std::string &procedureName,
               const std::string &step, const std::function<void()> &body)
{
    try {
        body();
        return true;
    } catch (...) {
        const CaughtError e = describeCurrentException();
        // Failures are logged without a box and are reported to the caller only by the false
        // return.
        LogError(ctx, objectName, procedureName, e.number, e.description, step, false);
        return false;
    }
}

} // namespace qx
