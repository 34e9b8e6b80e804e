// The compressor chooser: what a video file with the compression "CUSTOM" asks when its
// first frame's information is written. The program installs a dialog; tests install a
// fixed answer; with no chooser installed the frames are written uncompressed.
#ifndef QUARNEL_PLATFORM_IMAGING_IM_CHOOSER_H
#define QUARNEL_PLATFORM_IMAGING_IM_CHOOSER_H

#ifdef __cplusplus
extern "C" {
#endif

// Gets the compressions on offer (count of them: their names as imFileSetInfo takes them,
// and one line of description each, both arrays valid for the call only). Returns the
// index of the one chosen, or -1 when the choice was cancelled.
typedef int (*imCompressionChooser)(int count, const char* const* names,
                                    const char* const* descriptions);

// Installs the chooser (null removes it).
void imSetCompressionChooser(imCompressionChooser chooser);

#ifdef __cplusplus
}
#endif

#endif
