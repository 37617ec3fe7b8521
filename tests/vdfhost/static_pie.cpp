// A program that does nothing, linked as a static position-independent executable.
int main() { return 0; }
