// The only network addresses that the transceiver driver hands to the IIO library: a dotted IPv4 address
// (four decimal fields 0 to 255, without leading zeros, which some resolvers read as octal), optionally
// followed by ":port" (1 to 65535). Anything else, an empty text above all, must never reach the library:
// it would resolve host names or search the local network for any IIO server that answers.
#pragma once

#include <string>

bool IsValidInstrIPAddress(const wchar_t* text);

// The ":port" that ends an address text, colon included; empty when the text carries none or is not an
// address that the driver takes. The connection dialog's address control holds the four fields only; the
// dialog shows the port in a field of its own.
std::wstring GetInstrIPAddressPort(const wchar_t* text);

// A port typed on its own: decimal digits (leading zeros allowed), blanks around them allowed, 1 to 65535.
bool ReadInstrIPPort(const std::wstring& text, int* port);
