#include "HostAbi.h"

extern "C" {
__attribute__((visibility("default"))) void GetVeyraFormBillSearch(HWND, HWND, const unsigned char*, HWND,
                                                                   IDispatch*) {}
__attribute__((visibility("default"))) void GetVeyraFormSearch(HWND, HWND, const unsigned char*, HWND,
                                                               IDispatch*) {}
__attribute__((visibility("default"))) void GetVeyraFormModify(HWND, HWND, const unsigned char*, HWND,
                                                               IDispatch*) {}
__attribute__((visibility("default"))) void GetVeyraFormInput(HWND, HWND, const unsigned char*, HWND,
                                                              IDispatch*) {}
}
