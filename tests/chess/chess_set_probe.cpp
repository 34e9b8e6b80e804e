// Started by the chess-set tests in a folder of their choice: reports what the static
// content made of that folder at start-up, and the checksum of the set's picture. With a
// file name argument it also writes the picture there as a BMP.
#include <cstdio>

#include "chess/scene_content.h"
#include "chess_set_support.h"
#include "engine/rgb_image.h"

int main(int argc, char** argv) {
    std::printf("wood01.bmp loaded %d\n", woodTexture1.loaded ? 1 : 0);
    std::printf("wood02.bmp loaded %d\n", woodTexture2.loaded ? 1 : 0);
    Hit hit;
    if (shoot(chessBoard, Vec(1.0f, 1.0f, 5.0f), unit(0.0f, 0.0f, -1.0f), &hit)) {
        std::printf("board colour %d %d %d\n", hit.color.blue, hit.color.green, hit.color.red);
    }
    const PieceModel* const all[] = {knightB1, knightG1, bishopC1, bishopF1, rookA1,   rookH1,
                                     queenD1,  kingE1,   knightB8, knightG8, bishopC8, bishopF8,
                                     rookA8,   rookH8,   queenD8,  kingE8};
    int officers = 0;
    for (const PieceModel* o : all) officers += o != nullptr ? 1 : 0;
    std::printf("officers %d\n", officers);
    const std::vector<unsigned char> picture = renderChessSet(160, 80);
    std::printf("picture %016llx\n", static_cast<unsigned long long>(checksum(picture)));
    if (argc > 1 && saveImageBmp(argv[1], 160, 80, picture.data()) != 0) return 1;
    return 0;
}
