#pragma once
// Points, boxes and colours shared by the translators in both directions and
// by the schematic format: mirroring and rotating (counter-clockwise, whole
// degrees, y up, coordinates rounded with cpp::Round), hue, saturation and
// value of a colour and the distance between two colours.
#include "cpp/color.h"
#include "cpp/geometry.h"

// (2 * centre.x - point.x, point.y).
cpp::CPoint MirrorPoint(const cpp::CPoint& centre, const cpp::CPoint& point);
cpp::CBox MirrorBox(const cpp::CPoint& centre, const cpp::CBox& box);
cpp::CPoint RotatePoint(const cpp::CPoint& centre, const cpp::CPoint& point, int angle);
// The box through the rotated minimum and maximum corners (only those two).
cpp::CBox RotateBox(const cpp::CPoint& centre, const cpp::CBox& box, int angle);

// Value = the largest component, saturation 0..255, hue in degrees or -1 for
// a grey. Components are compared as unsigned numbers.
void RgbToHsv(const cpp::CColor& color, int& hue, int& saturation, int& value);
// For a grey colour: the difference of the values when the reference is grey
// too, else the largest int; otherwise the difference of the hues (no
// wrapping at 360; a grey reference counts with hue -1).
int ColorDistance(const cpp::CColor& reference, const cpp::CColor& color);
