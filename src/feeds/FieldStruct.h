#pragma once
// Description of one table column; each table class lists its columns as a
// constant array of these, in column order (several routines address columns
// by position).
#include "platform/dataset/FieldType.h"

struct TFieldStruct {
    const char* Name;          // at most 23 characters
    int Size;                  // characters of a text column, 0 otherwise
    vx::FieldType DataType;
    const char* DisplayLabel;  // empty keeps the field name as title
    vx::FieldKind FieldKind;
    int Tag;                   // 1: the column chooser shows it greyed and keeps it visible
    const char* DisplayFormat; // floating-point columns only
};
