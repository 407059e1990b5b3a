// Replaced by the folder scan.
