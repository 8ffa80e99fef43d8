#pragma once
// The system's exceptions as Python exceptions.

// Registers, for this module only, a translator that keeps the binding
// library's exception types but decodes each message from UTF-8 with
// backslash escapes: messages quote template bytes that need not be UTF-8,
// and a strict decode would replace the message with a UnicodeDecodeError.
void registerExceptionTranslation();
