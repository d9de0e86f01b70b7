// Linked with every object of the engine's library and only what that library
// links itself: the program builds when the day loop needs nothing of the
// tree or window libraries.
int main()
{
    return 0;
}
