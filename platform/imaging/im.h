// The subset of the imaging toolkit's C API that the program calls, on FFmpeg.
//
// Pictures in memory follow the toolkit's layout: separate planes (all red, then all green,
// then all blue), no padding between lines, line 0 the bottom row of the picture.
#ifndef QUARNEL_PLATFORM_IMAGING_IM_H
#define QUARNEL_PLATFORM_IMAGING_IM_H

#ifdef __cplusplus
extern "C" {
#endif

enum imErrorCodes {
    IM_ERR_NONE = 0,      // success
    IM_ERR_OPEN = 1,      // the file cannot be opened or created
    IM_ERR_ACCESS = 2,    // reading or writing failed
    IM_ERR_FORMAT = 3,    // unknown or unregistered format, or not a file of that format
    IM_ERR_DATA = 4,      // a picture the format cannot hold (colour space, type, size change)
    IM_ERR_COMPRESS = 5,  // unknown compression, the compressor failed, or its choice was cancelled
    IM_ERR_MEM = 6,       // out of memory
    IM_ERR_COUNTER = 7    // aborted
};

enum imColorSpace {
    IM_RGB = 0,     // three planes: red, green, blue
    IM_MAP = 1,     // one plane of palette indices
    IM_GRAY = 2,    // one plane of grey levels
    IM_BINARY = 3,  // one plane of 0 / 1
    IM_CMYK = 4,
    IM_YCBCR = 5,
    IM_LAB = 6,
    IM_LUV = 7,
    IM_XYZ = 8
};

// Colour-mode flags, or-ed with a colour space.
enum imColorModeConfig {
    IM_ALPHA = 0x100,   // an alpha plane follows the colour planes
    IM_PACKED = 0x200,  // components interleaved per pixel (RGBRGB...) instead of in planes
    IM_TOPDOWN = 0x400  // the first line in memory is the top row
};

enum imDataType {
    IM_BYTE = 0,
    IM_SHORT = 1,
    IM_USHORT = 2,
    IM_INT = 3,
    IM_FLOAT = 4,
    IM_DOUBLE = 5,
    IM_CFLOAT = 6,
    IM_CDOUBLE = 7
};

// Format codes of imSaveRGB (low byte); the high byte holds the compression (0 = none).
enum imOldFileFormat {
    IM_BMP = 0,
    IM_PCX = 1,
    IM_GIF = 2,
    IM_TIF = 3,
    IM_RAS = 4,
    IM_SGI = 5,
    IM_JPG = 6,
    IM_LED = 7,
    IM_TGA = 8
};

typedef struct _imFile imFile;

typedef struct _imImage {
    int width;
    int height;
    int color_space;  // IM_RGB, IM_MAP, IM_GRAY or IM_BINARY for a loaded bitmap
    int data_type;    // IM_BYTE for a loaded bitmap
    int has_alpha;    // 1 when an alpha plane follows the colour planes
    int depth;        // colour planes: 3 for RGB, 1 for MAP / GRAY / BINARY
    int line_size;    // bytes per line of one plane
    int plane_size;   // line_size * height
    int size;         // plane_size * depth
    int count;        // width * height
    void** data;      // data[i] = plane i; data[0] is the whole block; line 0 is the bottom row
    long* palette;    // 0x00RRGGBB entries for MAP / GRAY / BINARY, else null
    int palette_count;
} imImage;

// Opens a picture file for reading; the format is told from the content, not the name.
// Returns null with *error set when it cannot be opened or read.
imFile* imFileOpen(const char* file_name, int* error);

// Creates a file for writing in the given format ("AVI" once imFormatRegisterAVI ran).
// Nothing appears under file_name until imFileClose completes a file.
imFile* imFileNew(const char* file_name, const char* format, int* error);

// Closes a file; for a new file, finishes it and puts it in place of any earlier one.
void imFileClose(imFile* ifile);

// Reads picture `index` as a bitmap of bytes (RGB, MAP, GRAY or BINARY). The caller owns the
// result and releases it with imImageDestroy. Null with *error set on failure.
imImage* imFileLoadBitmap(imFile* ifile, int index, int* error);

// Releases a picture made by imFileLoadBitmap; a null image is ignored.
void imImageDestroy(imImage* image);

// Sets the compression of a new file (null = the format's default, "NONE").
// "CUSTOM" asks the compressor chooser (im_chooser.h) when the first frame's information
// is written.
void imFileSetInfo(imFile* ifile, const char* compression);

// Copies `count` values of `data_type` under `attrib`; data null removes it.
// The video writer reads "FPS" as one IM_FLOAT.
void imFileSetAttribute(imFile* ifile, const char* attrib, int data_type, int count,
                        const void* data);

// Declares the next frame: size, colour mode (IM_RGB | IM_PACKED) and IM_BYTE.
// The first call fixes the size and starts the compressor. Returns an IM_ERR_ code.
int imFileWriteImageInfo(imFile* ifile, int width, int height, int user_color_mode,
                         int user_data_type);

// Appends one frame of the declared size and mode. Returns an IM_ERR_ code.
int imFileWriteImageData(imFile* ifile, void* data);

// Registers the "AVI" format; before it, imFileNew(..., "AVI", ...) fails with IM_ERR_FORMAT.
void imFormatRegisterAVI(void);

// Writes three planes of width * height bytes (line 0 the bottom row) as a picture file.
// format: IM_BMP with no compression bits writes an uncompressed 24-bit BMP. The file is
// written to a temporary name in the same folder and renamed over file_name when complete.
// Returns IM_ERR_NONE or an error code.
int imSaveRGB(int width, int height, int format, unsigned char* red, unsigned char* green,
              unsigned char* blue, const char* file_name);

#ifdef __cplusplus
}
#endif

#endif
