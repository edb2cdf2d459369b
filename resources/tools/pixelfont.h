// A small pixel font for the labels on the 16-pixel pictures: drawn pixel by
// pixel it stays sharp where a scaled font would blur. Glyphs are six rows high.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>

#include <cstring>
#include <string>
#include <string_view>

namespace pixelfont {

struct Glyph {
    char ch;
    const char *rows[6]; // '#' sets a pixel; all rows of a glyph have one width
};

inline const Glyph *glyphs()
{
    static const Glyph table[] = {
        {'0', {".##.", "#..#", "#..#", "#..#", "#..#", ".##."}},
        {'1', {".#.", "##.", ".#.", ".#.", ".#.", "###"}},
        {'2', {".##.", "#..#", "...#", "..#.", ".#..", "####"}},
        {'3', {"###.", "...#", ".##.", "...#", "...#", "###."}},
        {'4', {"..#.", ".##.", "#.#.", "####", "..#.", "..#."}},
        {'5', {"####", "#...", "###.", "...#", "...#", "###."}},
        {'6', {".##.", "#...", "###.", "#..#", "#..#", ".##."}},
        {'7', {"####", "...#", "..#.", "..#.", ".#..", ".#.."}},
        {'8', {".##.", "#..#", ".##.", "#..#", "#..#", ".##."}},
        {'9', {".##.", "#..#", "#..#", ".###", "...#", ".##."}},
        {'b', {"#..", "#..", "##.", "#.#", "#.#", "##."}},
        {'#', {".#.#", "####", ".#.#", "#.#.", "####", "#.#."}},
        {'/', {"..#", "..#", ".#.", ".#.", "#..", "#.."}},
        {'A', {".##.", "#..#", "#..#", "####", "#..#", "#..#"}},
        {'B', {"###.", "#..#", "###.", "#..#", "#..#", "###."}},
        {'C', {".###", "#...", "#...", "#...", "#...", ".###"}},
        {'D', {"###.", "#..#", "#..#", "#..#", "#..#", "###."}},
        {'E', {"####", "#...", "###.", "#...", "#...", "####"}},
        {'F', {"####", "#...", "###.", "#...", "#...", "#..."}},
        {'G', {".###", "#...", "#...", "#.##", "#..#", ".###"}},
        {'I', {"###", ".#.", ".#.", ".#.", ".#.", "###"}},
        {'N', {"#..#", "##.#", "#.##", "#..#", "#..#", "#..#"}},
        {'O', {".##.", "#..#", "#..#", "#..#", "#..#", ".##."}},
        {'P', {"###.", "#..#", "#..#", "###.", "#...", "#..."}},
        {'Q', {".##.", "#..#", "#..#", "#..#", "#.#.", ".#.#"}},
        {'X', {"#..#", "#..#", ".##.", ".##.", "#..#", "#..#"}},
        {'i', {".#", "..", "##", ".#", ".#", ".#"}},
        {'!', {"#", "#", "#", "#", ".", "#"}},
        {'?', {".##.", "#..#", "..#.", ".#..", "....", ".#.."}},
        {' ', {"..", "..", "..", "..", "..", ".."}},
        {0, {}},
    };
    return table;
}

inline const Glyph *find(char c)
{
    for (const Glyph *g = glyphs(); g->ch; ++g)
        if (g->ch == c)
            return g;
    return nullptr;
}

inline int glyphWidth(const Glyph *g)
{
    return static_cast<int>(std::strlen(g->rows[0]));
}

constexpr int kHeight = 6;

// Width in pixels, one blank column between glyphs.
inline int width(std::string_view text)
{
    int w = 0;
    for (char c : text)
        if (const Glyph *g = find(c))
            w += glyphWidth(g) + 1;
    return w > 0 ? w - 1 : 0;
}

// Draws with the top left corner at (x, y), each pixel a square of `scale`.
inline void draw(QPainter &p, int x, int y, std::string_view text, const QColor &colour, int scale = 1)
{
    const bool aa = p.testRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (char c : text) {
        const Glyph *g = find(c);
        if (!g)
            continue;
        const int gw = glyphWidth(g);
        for (int r = 0; r < kHeight; ++r)
            for (int k = 0; k < gw; ++k)
                if (g->rows[r][k] == '#')
                    p.fillRect(x + k * scale, y + r * scale, scale, scale, colour);
        x += (gw + 1) * scale;
    }
    p.setRenderHint(QPainter::Antialiasing, aa);
}

} // namespace pixelfont
