1
10,238,14,14,0,0,"Step the video"
