// Finds the picture names that program sources hand to the picture lookups, so
// that a test can check each one against the pictures we ship. A name built at
// run time becomes a pattern: "FretSlider" + std::to_string(n) + DpiSuffix()
// gives FretSlider[0-9]+ and FretSlider[0-9]+120, each of which must name a
// picture.
//
// Where a name counts as a picture name:
// - an argument of a call whose function is called ...Picture..., ...Icon...
//   or ...Cursor... (ProgramPicture, m_host.Picture, setBookPicture, Icon16);
// - an expression that ends in a ".bmp" or ".bmp1" text (a name joined from pieces);
// - a text field of a table whose field is called resource, picture, icon,
//   bitmap or cursor (an image list's keys are not picture names);
// - a text given to a variable called so (const char *icon = "OpenBook16").
// Texts that are file paths, file filters or captions (a "\", "/", "*" or a
// blank, another file extension) are not picture names.
#pragma once

#include <string>
#include <vector>

namespace codescan {

struct Reference {
    std::vector<std::string> patterns; // regular expressions, each must match a whole name
    std::string shown;                 // the expression as written
    std::string file;
    int line = 0;
    bool path = false; // a file of the program folder ("\quexel_3.bmp")
};

// A table struct's text field that holds picture names.
struct TableField {
    std::string structName;
    size_t index = 0; // among the struct's data members
};
std::vector<TableField> tableFields(const std::string &source);

// The references of one source; tables of the structs given (and of those the
// source declares itself).
std::vector<Reference> scanSource(const std::string &source, const std::string &file,
                                  const std::vector<TableField> &fields = {});

// Every .cpp and .h file under root, skipping build folders, tests and the
// pictures' own folder; the table structs of one file may be declared in another.
std::vector<Reference> scanTree(const std::string &root);

} // namespace codescan
