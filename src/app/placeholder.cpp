// Keeps the library non-empty while the application sources are being written.
