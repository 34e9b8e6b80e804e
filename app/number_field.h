// Text fields that show and take one number each (the camera dialog's nine fields).
#ifndef QUARNEL_APP_NUMBER_FIELD_H
#define QUARNEL_APP_NUMBER_FIELD_H

#include "platform/gui/iup.h"

// A new single-line text field, 40 units wide, with no action bound.
Ihandle* createNumberField();

// The field's text read as a decimal number the way atof reads one: leading white space
// skipped, the longest prefix that forms a decimal number (sign, digits with an optional
// point, optional exponent) taken, the rest ignored; 0 when no such number begins the text
// (or the field has none). Hexadecimal numbers, "inf" and "nan" are not numbers here. A value
// beyond the range of double reads as plus or minus HUGE_VAL. The point is the decimal
// separator whatever the locale.
double readNumberField(Ihandle* field);

// Shows the value formatted with "%6.2f" (right-aligned in at least six characters, two
// decimals, the whole of a large value) as the field's text; IUP keeps its own copy.
void writeNumberField(Ihandle* field, float value);

#endif
