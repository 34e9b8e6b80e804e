// The render driver: one request of the main window turned into "chess_image.bmp" or
// "chess_video.avi" in the working directory.
#ifndef QUARNEL_CHESS_RENDER_DRIVER_H
#define QUARNEL_CHESS_RENDER_DRIVER_H

// Renders the chess game as a red/cyan anaglyph of width x height pixels and writes it into
// the working directory. video false: the position after sixty game steps seen from the eye
// point towards the look-at point, written as "chess_image.bmp". video true: the whole game
// seen from a camera that circles the board (the eye and look-at point serve only to build
// the camera), one frame per step at 48 frames per second, written as "chess_video.avi" with
// the compressor the user chooses. eyeDistance separates the two eyes; the three factors
// scale the anaglyph's channels. A width or height below 1 returns at once and changes
// nothing, and so does a request made while another one runs (from inside the compressor
// choice). Everything the request builds is destroyed before it returns; nothing is
// reported, a file that cannot be written is simply not there (an earlier one stays).
void renderChess(float eyeX, float eyeY, float eyeZ, float atX, float atY, float atZ,
                 float eyeDistance, float redFactor, float greenFactor, float blueFactor, int width,
                 int height, bool video);

#endif
