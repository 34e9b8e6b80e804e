// The compressor chooser of the video writer, as a modal dialog: "Choose Compression" lists
// the compressions on offer (name and description), the first one selected; OK (or Return,
// or a double click) takes the selected one, Cancel (or Escape, or the close box) none.
// Its signature is the video writer's chooser hook, so the program installs it there.
#ifndef QUARNEL_PLATFORM_GUI_IUP_COMPRESSION_DIALOG_H
#define QUARNEL_PLATFORM_GUI_IUP_COMPRESSION_DIALOG_H

#ifdef __cplusplus
extern "C" {
#endif

// Returns the index of the chosen compression, or -1 when cancelled (also when there is
// nothing to choose or no display).
int iupChooseCompression(int count, const char* const* names, const char* const* descriptions);

#ifdef __cplusplus
}
#endif

#endif
