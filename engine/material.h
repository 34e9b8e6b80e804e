// What a surface looks like where a ray meets it: a colour and three shading coefficients.
#ifndef QUARNEL_ENGINE_MATERIAL_H
#define QUARNEL_ENGINE_MATERIAL_H

#include "engine/color.h"
#include "engine/rgb_image.h"

// One colour for the whole surface. Materials are shared by many objects and owned by none.
class ColorMaterial {
  public:
    Color baseColor;        // handed out by lookup
    float ambient = 0.8f;   // weight of the ambient light
    float diffuse = 0.8f;   // weight of the diffuse term
    float specular = 0.8f;  // weight of the highlight and of the mirror ray

    // Blue 255, green 0, red 0; the three coefficients 0.8.
    ColorMaterial();
    // Each channel keeps the low byte of its argument; blue comes first, as in Color.
    ColorMaterial(int blue, int green, int red, float ambient, float diffuse, float specular);

    // Writes the colour and the three coefficients; u and v are ignored.
    virtual void lookup(float u, float v, Color* color, float* ambient, float* diffuse,
                        float* specular);
    // Whether every lookup writes the colour as well as the coefficients.
    virtual bool writesColor() const { return true; }
};

// A colour read from a picture at the texture coordinates (u, v) of the hit.
class TextureMaterial : public ColorMaterial {
  public:
    RgbImage* texture = nullptr;  // owned; colour order (byte 0 blue); row 0 the bottom row
    int width = 0;                // picture width in pixels
    int height = 0;               // picture height in pixels
    bool loaded = false;          // the constructor's load succeeded

    // Reads fileName once; a file that is not an RGB picture of bytes leaves it not loaded.
    TextureMaterial(const char* fileName, float ambient, float diffuse, float specular);
    ~TextureMaterial();
    TextureMaterial(const TextureMaterial&) = delete;
    TextureMaterial& operator=(const TextureMaterial&) = delete;

    // The pixel at ((width - 1) u, (height - 1) v), kept inside the picture, when loaded;
    // otherwise color is left as the caller had it. The coefficients are always written.
    void lookup(float u, float v, Color* color, float* ambient, float* diffuse,
                float* specular) override;
    bool writesColor() const override { return loaded; }

    // Reads the first picture of fileName into texture; true when it succeeded.
    bool load(const char* fileName);
};

#endif
