#pragma once

// Plays the demo server with the least work a client can do; returns the number of answers sent.
long long RunMinimalClient(int port);
