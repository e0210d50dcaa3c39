// Conversions between RGB and HSL, channels 0..1, hue in degrees, all in
// single precision.
//
// RGBToHSL: lightness (max + min) / 2; a grey has hue 0 and saturation 0;
// the hue is measured from red (0), green (120) or blue (240), whichever
// channel is largest, and is never negative. HSLToRGB is its inverse.
#pragma once

void RGBToHSL(float red, float green, float blue, float& hue, float& saturation, float& lightness);
void HSLToRGB(float hue, float saturation, float lightness, float& red, float& green, float& blue);
// One channel of HSLToRGB: the hue moved once into 0..360, then m1 rising to
// m2 over 0..60, m2 up to 180, falling back to m1 over 180..240, m1 after.
float HueToChannel(float m1, float m2, float hue);
