// FluidSynth is opened when the built-in synthesizer first starts (on its
// worker, once the main window is up), not when the program starts: it
// brings the audio and sound file libraries with it. These definitions
// take the place of the library's own for the program; each calls the
// library's function, or fails as that function fails (null, FLUID_FAILED)
// when the library cannot be opened.
#include "midi/builtinsynth.h"
#include "platform/lazylibrary.h"

#include <fluidsynth.h>

namespace {

// A function-local static, so the library object is built on the first call of any wrapper below,
// and its construction is thread-safe under C++11.
qx::LazyLibrary &fluidSynth()
{
    static qx::LazyLibrary library(QX_FLUIDSYNTH_SONAME);
    return library;
}

} // namespace

std::string qx::SynthLibraryName()
{
    return QX_FLUIDSYNTH_SONAME;
}

std::string qx::SynthLibraryFailure()
{
    // Empty when there is no failure text, which covers both a library that opened and one not yet
    // tried.
    const std::string why = fluidSynth().failure();
    if (why.empty())
        return why;
    return "The synthesizer library \"" + SynthLibraryName() + "\" could not be opened: " + why + ".";
}

// The library's own function under the same name, found once.
#define QX_REAL(name) static auto *const call = fluidSynth().function<decltype(name)>(#name)

// Each wrapper looks up its real function once, on its own first call, through QX_REAL; the
// pointer is null when the library would not open or lacks the symbol. Here a null pointer returns
// null, so silenceFluidLog then changes nothing.
fluid_log_function_t fluid_set_log_function(int level, fluid_log_function_t fun, void *data)
{
    QX_REAL(fluid_set_log_function);
    return call ? call(level, fun, data) : nullptr;
}

fluid_settings_t *new_fluid_settings(void)
{
    QX_REAL(new_fluid_settings);
    // Returns null without the library, which create reports as the synthesizer not starting.
    return call ? call() : nullptr;
}

void delete_fluid_settings(fluid_settings_t *settings)
{
    QX_REAL(delete_fluid_settings);
    // Without the library nothing is freed; there is nothing to free, since the matching
    // constructor wrapper then returned null.
    if (call)
        call(settings);
}

int fluid_settings_setstr(fluid_settings_t *settings, const char *name, const char *str)
{
    QX_REAL(fluid_settings_setstr);
    // Without the library this and the other int-returning wrappers give FLUID_FAILED, as the real
    // calls do on failure.
    return call ? call(settings, name, str) : FLUID_FAILED;
}

int fluid_settings_setnum(fluid_settings_t *settings, const char *name, double val)
{
    QX_REAL(fluid_settings_setnum);
    return call ? call(settings, name, val) : FLUID_FAILED;
}

void fluid_settings_foreach_option(fluid_settings_t *settings, const char *name, void *data,
                                   fluid_settings_foreach_option_t func)
{
    QX_REAL(fluid_settings_foreach_option);
    // Without the library the callback is never called, so liveDrivers finds no driver.
    if (call)
        call(settings, name, data, func);
}

fluid_synth_t *new_fluid_synth(fluid_settings_t *settings)
{
    QX_REAL(new_fluid_synth);
    return call ? call(settings) : nullptr;
}

void delete_fluid_synth(fluid_synth_t *synth)
{
    QX_REAL(delete_fluid_synth);
    if (call)
        call(synth);
}

int fluid_synth_sfload(fluid_synth_t *synth, const char *filename, int reset_presets)
{
    QX_REAL(fluid_synth_sfload);
    // FLUID_FAILED here is what create turns into the "could not be read" message.
    return call ? call(synth, filename, reset_presets) : FLUID_FAILED;
}

fluid_audio_driver_t *new_fluid_audio_driver(fluid_settings_t *settings, fluid_synth_t *synth)
{
    QX_REAL(new_fluid_audio_driver);
    // A null driver makes create try the next driver name, or mark live audio as failed.
    return call ? call(settings, synth) : nullptr;
}

void delete_fluid_audio_driver(fluid_audio_driver_t *driver)
{
    QX_REAL(delete_fluid_audio_driver);
    if (call)
        call(driver);
}

int fluid_synth_noteon(fluid_synth_t *synth, int chan, int key, int vel)
{
    QX_REAL(fluid_synth_noteon);
    // The message calls' results are ignored by sendAt, so a missing library leaves the
    // synthesizer silent rather than failing sends.
    return call ? call(synth, chan, key, vel) : FLUID_FAILED;
}

int fluid_synth_noteoff(fluid_synth_t *synth, int chan, int key)
{
    QX_REAL(fluid_synth_noteoff);
    return call ? call(synth, chan, key) : FLUID_FAILED;
}

int fluid_synth_key_pressure(fluid_synth_t *synth, int chan, int key, int val)
{
    QX_REAL(fluid_synth_key_pressure);
    return call ? call(synth, chan, key, val) : FLUID_FAILED;
}

int fluid_synth_cc(fluid_synth_t *synth, int chan, int ctrl, int val)
{
    QX_REAL(fluid_synth_cc);
    return call ? call(synth, chan, ctrl, val) : FLUID_FAILED;
}

int fluid_synth_program_change(fluid_synth_t *synth, int chan, int program)
{
    QX_REAL(fluid_synth_program_change);
    return call ? call(synth, chan, program) : FLUID_FAILED;
}

int fluid_synth_channel_pressure(fluid_synth_t *synth, int chan, int val)
{
    QX_REAL(fluid_synth_channel_pressure);
    return call ? call(synth, chan, val) : FLUID_FAILED;
}

int fluid_synth_pitch_bend(fluid_synth_t *synth, int chan, int val)
{
    QX_REAL(fluid_synth_pitch_bend);
    return call ? call(synth, chan, val) : FLUID_FAILED;
}

int fluid_synth_system_reset(fluid_synth_t *synth)
{
    QX_REAL(fluid_synth_system_reset);
    return call ? call(synth) : FLUID_FAILED;
}

int fluid_synth_get_program(fluid_synth_t *synth, int chan, int *sfont_id, int *bank_num, int *preset_num)
{
    QX_REAL(fluid_synth_get_program);
    // On failure program reports -1.
    return call ? call(synth, chan, sfont_id, bank_num, preset_num) : FLUID_FAILED;
}

int fluid_synth_write_float(fluid_synth_t *synth, int len, void *lout, int loff, int lincr, void *rout, int roff,
                            int rincr)
{
    QX_REAL(fluid_synth_write_float);
    // On failure the frames renderUntil reserved stay zero, so the rendered sound is silence of
    // the right length.
    return call ? call(synth, len, lout, loff, lincr, rout, roff, rincr) : FLUID_FAILED;
}
