touch -d '2020-01-01 10:00:00' TrialOut.txt
touch -d '2020-01-02 10:00:00' Trial.txt
