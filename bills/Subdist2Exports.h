/*
 * Declares the four unmangled C entry points a host loads by name; each returns nothing, so
 * failures reach the user only as messages.
 */
#pragma once
// The module's four entry points: each opens one form inside a host window.

#include "HostAbi.h"

// C linkage and default visibility keep the names plain and exported even when other symbols are
// hidden.
#define SUBDIST2_EXPORT extern "C" __attribute__((visibility("default")))

SUBDIST2_EXPORT void GetVeyraFormBillSearch(HWND AppHandle, HWND NotifyWindow, const unsigned char* UserCode,
                                            HWND Container, IDispatch* Server);
SUBDIST2_EXPORT void GetVeyraFormSearch(HWND AppHandle, HWND NotifyWindow, const unsigned char* UserCode,
                                        HWND Container, IDispatch* Server);
SUBDIST2_EXPORT void GetVeyraFormModify(HWND AppHandle, HWND NotifyWindow, const unsigned char* UserCode,
                                        HWND Container, IDispatch* Server);
SUBDIST2_EXPORT void GetVeyraFormInput(HWND AppHandle, HWND NotifyWindow, const unsigned char* UserCode,
                                       HWND Container, IDispatch* Server);
