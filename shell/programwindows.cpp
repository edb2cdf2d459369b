/*
 * Answers which optional services the context holds, and finds rows of the program-window table by
 * name or by the command that opens them. Both lookups scan the table in order and return the
 * first match, or null.
 */
#include "shell/programwindows.h"

#include "foundation/errorlog.h"
#include "shell/appcontext.h"
#include "shell/arrange.h"

namespace qx {

bool HavePanels(const AppContext &ctx)
{
    return ctx.mainPanels() != nullptr;
}

bool HaveAddChordPage(const AppContext &ctx)
{
    return static_cast<bool>(ctx.hooks.AddChordPage);
}

bool HaveOpenBookDialog(const AppContext &ctx)
{
    return static_cast<bool>(ctx.hooks.OpenBookDialog);
}

// From the toolbar, the missing service becomes a thrown error, so its logged step fails; from the
// menu, it is only logged under the procedure's name.
void WindowOpening::notAvailable(AppContext &ctx, const std::string &what) const
{
    if (toolbar)
        throw RuntimeError(ErrObjectNotSet, what + " is " + kNotAvailable);
    LogNotAvailable(ctx, what, procedure);
}

const WindowRow *windowRowNamed(std::string_view name)
{
    for (const WindowRow &row : kProgramWindows)
        if (name == row.name)
            return &row;
    return nullptr;
}

const WindowRow *windowRowOf(CommandMenu menu, int16_t index, std::string_view tag)
{
    for (const WindowRow &row : kProgramWindows)
        for (const WindowCommand &c : row.commands)
            if (c.menu == menu && (menu == CommandMenu::Toolbar ? tag == c.tag : c.index == index))
                return &row;
    return nullptr;
}

} // namespace qx
