# The output is older than the input, so the file selection offers them as they are.
touch -d '2020-01-02 10:00' TrialOut.txt
touch -d '2020-01-03 10:00' Trial.txt
