// The table every instrument resource library exports. Only this plain C
// data crosses from a library into the program; the program never calls
// other code of a library.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

struct QxResourceEntry {
    const char *type;          // "#2" bitmap, "#6" string, "#16" version, or a type name ("JPEG")
    const char *name;          // resource name ("NECKLD.BMP") or "#<number>"
    const unsigned char *data; // the resource's bytes (a bitmap is a whole .bmp file)
    unsigned long size;
};

// Exported by each library: the table and the number of its entries.
typedef const struct QxResourceEntry *(*QxResourceTableFn)(unsigned long *count);
#define QX_RESOURCE_TABLE_SYMBOL "qx_resource_table"

#ifdef __cplusplus
}
#endif
